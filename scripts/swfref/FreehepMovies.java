// Writes Flash movies with FreeHEP's SWF driver (Debian: libfreehep-graphicsio-swf-java),
// an SWF writer independent of ours, from ordinary Java2D drawing.
//   java -cp FREEHEP_JARS FreehepMovies.java OUTDIR
import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.GradientPaint;
import java.awt.Graphics2D;
import java.awt.geom.Ellipse2D;
import java.awt.geom.GeneralPath;
import java.awt.geom.Rectangle2D;
import java.awt.geom.RoundRectangle2D;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.Properties;

import org.freehep.graphicsio.swf.SWFGraphics2D;

public class FreehepMovies {
    interface Picture {
        void draw(Graphics2D g);
    }

    static void write(File dir, String name, int w, int h, Picture picture) throws Exception {
        SWFGraphics2D g = new SWFGraphics2D(new File(dir, name + ".swf"), new Dimension(w, h));
        Properties p = new Properties();
        p.setProperty(SWFGraphics2D.BACKGROUND, "true");
        p.setProperty(SWFGraphics2D.BACKGROUND_COLOR, "255, 255, 255");
        g.setProperties(p);
        g.startExport();
        picture.draw(g);
        g.endExport();
    }

    public static void main(String[] args) throws Exception {
        File dir = new File(args[0]);
        dir.mkdirs();
        write(dir, "freehep_shapes", 320, 240, g -> {
            g.setColor(new Color(30, 120, 200));
            g.fill(new Rectangle2D.Double(20, 20, 120, 80));
            g.setColor(new Color(220, 40, 40));
            g.fill(new Ellipse2D.Double(160, 30, 130, 90));
            g.setColor(new Color(40, 160, 60, 160));
            g.fill(new RoundRectangle2D.Double(90, 70, 140, 100, 30, 30));
            GeneralPath star = new GeneralPath();
            for (int i = 0; i < 10; ++i) {
                double a = Math.PI / 2 + i * Math.PI / 5, r = i % 2 == 0 ? 50 : 20;
                double x = 80 + r * Math.cos(a), y = 185 - r * Math.sin(a);
                if (i == 0)
                    star.moveTo(x, y);
                else
                    star.lineTo(x, y);
            }
            star.closePath();
            g.setColor(new Color(250, 200, 0));
            g.fill(star);
        });
        write(dir, "freehep_lines", 320, 240, g -> {
            float[] widths = {1, 3, 6, 12};
            for (int i = 0; i < widths.length; ++i) {
                g.setStroke(new BasicStroke(widths[i], BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
                g.setColor(new Color(40 * i, 0, 200 - 40 * i));
                g.drawLine(20, 30 + 40 * i, 300, 50 + 40 * i);
            }
            g.setStroke(new BasicStroke(4));
            g.setColor(Color.BLACK);
            g.draw(new Ellipse2D.Double(200, 20, 100, 60));
            g.draw(new Rectangle2D.Double(30, 190, 120, 40));
        });
        write(dir, "freehep_gradient", 320, 240, g -> {
            g.setPaint(new GradientPaint(20, 0, new Color(255, 0, 0), 300, 0, new Color(0, 0, 255)));
            g.fill(new Rectangle2D.Double(20, 20, 280, 90));
            g.setPaint(new GradientPaint(0, 130, new Color(255, 255, 0), 0, 220, new Color(0, 160, 0)));
            g.fill(new Rectangle2D.Double(20, 130, 280, 90));
        });
        write(dir, "freehep_image", 320, 240, g -> {
            BufferedImage image = new BufferedImage(64, 48, BufferedImage.TYPE_INT_RGB);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    image.setRGB(x, y, (x * 4) << 16 | (y * 5) << 8 | ((x + y) * 2 & 0xFF));
            g.drawImage(image, 40, 40, 256, 192, null);
        });
    }
}
